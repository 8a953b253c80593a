#!/usr/bin/env python3
# Writes the motor database that comes with the installation (ui/DRIVEDAT/):
# one parameter base file set (the D file of 1000 entry records of 64 bytes,
# the X profile of texts and arrays, the T file of value texts) per motor,
# each the run command's servo drive's parameter set (sim/fixtures/
# run_drive.tbl) with the motor data of one motor. Run it again when that
# table changes:
#   python3 scripts/write-motor-files.py
import os, shlex, struct
TYPES = {'BEGRIFF':('0',0,False,False),'BINARY8':('1',0,False,False),'USIGN8':('2',1,False,False),'BINARY16':('3',0,False,False),
 'USIGN16':('4',2,False,False),'FIXPT16':('5',2,False,False),'PASSWORD':('6',0,False,False),'INT16':('7',2,True,False),
 'INT32Q16':('8',4,True,False),'FLOAT32':('9',4,True,True),'ERR_STRUC':(':',4,False,False),'STRING':(';',0,False,False),
 'INT8':('<',1,True,False),'INT32':('=',4,True,False),'USIGN32':('>',4,False,False)}
def fbits(x): return struct.unpack('<I',struct.pack('<f',x))[0]
def num(s):
    v=int(s,0)
    return v & 0xFFFFFFFF
def parse(path):
    params={}; texts={}
    for line in open(path):
        line=line.rstrip('\n')
        if not line or line.startswith('#'): continue
        if line.startswith('text '):
            _,n,i,t=line.split(' ',3); texts.setdefault(int(n),{})[int(i)]=t; continue
        if not line.startswith('param '): continue
        w=shlex.split(line)
        p={'number':int(w[1]),'name':w[2],'type':w[3],'kv':{},'words':set()}
        for x in w[4:]:
            if '=' in x: k,v=x.split('=',1); p['kv'][k]=v
            else: p['words'].add(x)
        params[p['number']]=p
    return params,texts
def signed_range(t):
    code,width,signed,isf=TYPES[t]
    return (0x80000000,0x7FFFFFFF) if signed else (0,0xFFFFFFFF)
def write_set(path, params, texts, values):
    units=texts.get(107,{})
    d=bytearray(64000); x={'ParaStrings':{}}; fields={}
    for n,p in params.items():
        code,width,signed,isf=TYPES[p['type']]
        kv=p['kv']
        lo,hi=signed_range(p['type'])
        mn=num(kv['min']) if 'min' in kv else lo
        mx=num(kv['max']) if 'max' in kv else hi
        dv=num(kv.get('default','0'))
        isstr=p['type']=='STRING'
        val=0 if isstr else num(kv.get('value','0'))
        if n in values and not isstr: val=values[n]
        flags=0
        if n in texts: flags|=0x20
        if 'hex' in p['words']: flags|=0x100
        arr='elements' in kv
        if arr: flags|=0x400
        levels=(int(kv.get('read','0'))&15)|((int(kv.get('write','0'))&15)<<4)
        unit=units.get(int(kv.get('unit','0')),'') if 'unit' in kv else ''
        kind=kv.get('kind','0')
        rec=struct.pack('<h6s16scc2xiiiiBxH4xBBBBIBB2x', n, p['name'].ljust(6)[:6].encode(), unit.encode()[:16].ljust(16,b'\0'),
            kind.encode(), code.encode(), *(struct.unpack('<i',struct.pack('<I',v))[0] for v in (mn,mx,dv,val)),
            levels, flags, int(kv.get('keypad','0')), int(kv.get('sc','0')), 1, 0, 0, 0, 0)
        assert len(rec)==64
        d[n*64:(n+1)*64]=rec
        if isstr: x['ParaStrings'][str(n)]=kv.get('value','')
        if arr:
            count=int(kv['elements'])
            vals=[num(v) for v in kv['values'].split(',')] if 'values' in kv else []
            elems=vals+[num(kv.get('value','0'))]*(count-len(vals))
            out={}
            out['Size']=str(count)
            for i,e in enumerate(elems):
                if width==1: e = (e & 0xFF) if not signed else struct.unpack('<b',struct.pack('<B',e&0xFF))[0]
                elif width==2: e = (e & 0xFFFF) if not signed else struct.unpack('<h',struct.pack('<H',e&0xFFFF))[0]
                else: e = struct.unpack('<i',struct.pack('<I',e))[0]
                out[str(i)]=str(e)
            fields['Field%d'%n]=out
    base=os.path.splitext(path)[0]
    open(base+'.00D','wb').write(bytes(d))
    with open(base+'.00X','w',newline='\n') as f:
        f.write('[ParaStrings]\n')
        for k,v in x['ParaStrings'].items(): f.write('%s=%s\n'%(k,v))
        for sec,kvs in fields.items():
            f.write('\n[%s]\n'%sec)
            for k,v in kvs.items(): f.write('%s=%s\n'%(k,v))
    with open(base+'.00T','w',newline='\n') as f:
        for n in sorted(texts):
            if n not in params: continue
            t=texts[n]; top=max(t)
            words=[(t.get(i) or '-----').replace(' ','_') for i in range(top+1)]
            f.write('%4d '%n+''.join(w+' ' for w in words)+'\n')
repo=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
params,texts=parse(os.path.join(repo,'sim/fixtures/run_drive.tbl'))
# Motor data by parameter (FLOAT32 as raw bits): 153 kind (0 asynchronous,
# 1 synchronous), 154 power kW, 155 voltage V, 156 frequency Hz, 157 speed
# 1/min, 158 current A, 160 inertia kg cm2, 844 pole pairs, 852 torque Nm,
# 853 peak current A, 854 torque constant Nm/A, 856 top speed 1/min, 842
# and 843 stator and rotor resistance Ohm, 850 and 851 main and leakage
# inductance H, 840 flux Vs.
# The servo motor is not the one the run drive comes with (1.5 kW, 4.1 A,
# 4.8 Nm), so that taking it shows in the drive's motor data.
servo={153:1,154:fbits(2.2),155:fbits(400),156:fbits(200),157:fbits(3000),158:fbits(5.6),160:fbits(4.6),844:4,852:fbits(7.0),853:fbits(12.0),854:fbits(1.25),856:fbits(6000),842:fbits(1.1),850:fbits(0.0062),851:fbits(0.0062),840:fbits(0.147)}
induction={153:0,154:fbits(2.2),155:fbits(400),156:fbits(50),157:fbits(1430),158:fbits(4.9),160:fbits(35.0),844:2,852:fbits(14.7),853:fbits(9.8),854:fbits(3.0),856:fbits(3000),842:fbits(2.9),843:fbits(2.1),850:fbits(0.29),851:fbits(0.012),840:fbits(0.95)}
root=os.path.join(repo,'ui/DRIVEDAT')
os.makedirs(root+'/Servo',exist_ok=True); os.makedirs(root+'/Induction',exist_ok=True)
write_set(root+'/Servo/SM_7Nm_3000rpm', params, texts, servo)
write_set(root+'/Induction/ASM_2k2W_1430rpm', params, texts, induction)
